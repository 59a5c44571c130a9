#include <cstdio>

int main() {
    std::fputs("qrl-panelsmith: the window is not built yet\n", stderr);
    return 2;
}
