#include "charts/chartwidget.h"
