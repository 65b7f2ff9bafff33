#include <cstdio>
int main() { std::puts("mipbake: not built yet"); return 1; }
