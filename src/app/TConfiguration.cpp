#include "app/TConfiguration.h"
