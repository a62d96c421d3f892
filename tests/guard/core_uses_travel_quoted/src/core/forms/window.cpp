#include "travel/forms/pn_e_pn1.h"
