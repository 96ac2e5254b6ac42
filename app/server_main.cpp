// The backend server's entry point.

#include "server/ServerMain.h"

int main(int argc, char** argv) { return server::RunServer(argc, argv); }
