// Utility stand-in (being written).
#include "qtxut_host.h"
