// Options stand-in (being written).
#include "qtxda_options.h"
