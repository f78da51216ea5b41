#include "Unitvexa.h"

void Tfrmvexa::btn4Click(QObject *) {}
