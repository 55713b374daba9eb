#include "app/Quenth_ProjApp.h"

int main(int argc, char** argv) {
    quenth::CQuenth_ProjApp app;
    return app.Run(argc, argv);
}
