#include "Unitvexa.h"

void Tfrmvexa::N1Click(QObject *) {}
void Tfrmvexa::btn10Click(QObject *) {}
void Tfrmvexa::btn12Click(QObject *) {}
void Tfrmvexa::lv1Click(QObject *) {}
