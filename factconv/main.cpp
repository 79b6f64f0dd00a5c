// factconv: converts a file of ground facts into a structure file.
#include "driver.h"

int main(int argc, char** argv) { return runFactconv(argc, argv); }
