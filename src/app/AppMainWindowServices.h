#pragma once
// The main window's outside services as the application provides them.
#include "mainwindow/MainWindowServices.h"

class MenuBar_Racesheet;

namespace AppMainWindowServices {
// Every slot filled: the application's menu bar, ...
MainWindowServices make(MenuBar_Racesheet* bar);
}
