// The program of the layer checks (engine/CMakeLists.txt): it only has to link.
int main() { return 0; }
