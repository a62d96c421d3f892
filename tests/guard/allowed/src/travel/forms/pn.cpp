#include <common/forms/datagrid.h>
#include <QtWidgets/QWidget>
#include <core/engine/money.h>
