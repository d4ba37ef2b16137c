/*
 * Starts the program by building the main window and running it.
 */
#include "Velvorn.h"

GUI_APP_MAIN {
  velvorn::Velvorn window;
  window.Run(false);
}
