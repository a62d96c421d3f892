#include "QtWidgets/QWidget"
