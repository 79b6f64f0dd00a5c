// The command line of factconv: arguments, files, messages and exit status.
#pragma once

// Runs factconv with the given arguments and returns its exit status.
int runFactconv(int argc, char** argv);
