// In-memory chunk store (being written).
#include "qtxch_store.h"
