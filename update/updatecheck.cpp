#include "update/updatecheck.h"
