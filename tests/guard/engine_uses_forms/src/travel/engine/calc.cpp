#include <common/forms/datagrid.h>
