#pragma once

// Runs the program with its window until the window closes; gives the exit
// status (that of the job in an automated run, 0 otherwise).
int runWindowApp(int argc, char** argv);
