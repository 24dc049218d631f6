#include "QORV_C.h"
