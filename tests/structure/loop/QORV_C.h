#include "QORV_A.h"
#include "QORV_C.h"
