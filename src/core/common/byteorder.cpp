#include "common/byteorder.h"
