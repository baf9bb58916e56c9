#include "common/TestHelpers.h"
