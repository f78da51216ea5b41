#include "Unitvexa.h"

void Tfrmvexa::btn1Click(QObject *) {}
