#include <cstdio>

int main()
{
    std::puts("tivalo: the program has no window yet.");
    return 0;
}
