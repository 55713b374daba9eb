/*
 * Hands the arguments to Application::Run, whose result becomes the exit status.
 */
#include "app/Application.h"

int main(int argc, char** argv) {
    quenth::Application app;
    return app.Run(argc, argv);
}
