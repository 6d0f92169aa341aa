#include "CardMachine.h"

CAPTURE_CARD(CTestPciCapture, 900, kCardName);
CROSSBAR_CARD(CTestPciCrossbar, 901, kCrossbarName);
