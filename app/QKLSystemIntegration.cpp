#include "app/QKLSystemIntegration.h"
