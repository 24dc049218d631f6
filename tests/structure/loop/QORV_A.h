#include "QORV_B.h"
