#include "app/QKLInstanceManager.h"
