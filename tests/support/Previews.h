#pragma once
// A print preview whose modal show a test has taken over (vcl::ExecPrintingDialog): shown, so
// that its pages are laid out, `inside` run on it, then left.

#include <QPrintPreviewDialog>

#include <functional>

#include <gtest/gtest.h>

namespace formtest {

inline int RunInPreview(QDialog& dialog, const std::function<void(QPrintPreviewDialog&)>& inside)
{
    auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog);
    EXPECT_NE(preview, nullptr) << "a printing dialog other than the preview";
    dialog.show();
    if (preview)
        inside(*preview);
    dialog.reject();
    return dialog.result();
}

} // namespace formtest
