#include <travel/engine/perdiem.h>
