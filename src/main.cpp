#include "app/App.h"
#include "app/FontConfiguration.h"

int main(int argc, char** argv)
{
    FontConfiguration::startReading();
    class App app(argc, argv);
    return app.run();
}
