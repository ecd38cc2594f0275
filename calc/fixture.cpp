#include "calc/fixture.h"

namespace nelto {

std::string_view fixtureName(FixtureKind kind) {
    switch (kind) {
        case FixtureKind::Shunt:
            return "shunt";
        case FixtureKind::Series:
            return "series";
    }
    return "";
}

}  // namespace nelto
