#include <core/engine/money.h>
#include <QString>
#include "perdiem.h"
