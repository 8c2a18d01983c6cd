#include "core/comma_text.h"
