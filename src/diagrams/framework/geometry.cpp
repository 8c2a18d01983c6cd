#include "diagrams/framework/geometry.h"
