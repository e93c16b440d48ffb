// SimpleNames: the simple text headers a table's path-named columns can
// be given: every path becomes its last member name, made unique.
#pragma once

#include <string>
#include <vector>

// Every path as its simple name, made unique with a number; "/" as "root".
std::vector<std::string> SimpleNames(std::vector<std::string> names);
