// The program's entry point.
#include "app/app_create.h"

int main(int argc, char** argv) { return qd::desktop::app_main(argc, argv); }
