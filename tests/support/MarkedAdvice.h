// A face's advice for the workflows' and the texts' tests: each entry says which it is, so that a
// test sees where the face's words go without pinning any face's words. Those are pinned where
// each face keeps them (tests/cli, tests/app).
#pragma once

#include "unit/DeviceFaultTexts.h"

#include <QString>

namespace fixtures {

inline const DeviceFaultTexts::FaceAdvice& MarkedAdvice() {
    static const DeviceFaultTexts::FaceAdvice advice{
        [] { return QStringLiteral("[no reply]"); },
        [] { return QStringLiteral("[beside the holder]"); },
        [](const QString& given) { return QStringLiteral("[no port %1]").arg(given); },
        [] { return QStringLiteral("[none named]"); },
        [] { return QStringLiteral("[several named]"); },
    };
    return advice;
}

} // namespace fixtures
