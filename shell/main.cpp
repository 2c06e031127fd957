#include "Vazi_ZADOZAVApp.h"

int main(int argc, char* argv[]) {
    if (!theApp.InitInstance(argc, argv))
        return 1;
    return theApp.Run();
}
