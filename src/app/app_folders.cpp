#include "app/app_folders.h"
