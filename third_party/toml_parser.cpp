// The TOML parser's own code, compiled once into the programs that read TOML.
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
