// Stands in for a script interpreter: reads its standard input to the end,
// then answers with the bytes of the script file named by its argument.
#include <cstdio>

int main(int argc, char** argv)
{
    char buffer[4096];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    if (argc != 2)
        return 2;
    std::FILE* script = std::fopen(argv[1], "rb");
    if (!script)
        return 3;
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, script)) > 0)
        std::fwrite(buffer, 1, n, stdout);
    std::fclose(script);
    return 0;
}
