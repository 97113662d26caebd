#include "BuzzPath.h"

char g_szBuzzPath[kBuzzPathSize] = {};
