#include <cstdio>

int main() {
    std::fprintf(stderr, "The editor's main window is not built yet.\n");
    return 1;
}
