#include "core/QKLTypes.h"
