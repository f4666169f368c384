// The main window fixture: a window built and started on the test's folders.
#include "tests/support/datafolder_fixture.h"

namespace quor::test {

void WindowTest::TearDown() {
    // Runs before any fixture member is destroyed, so the window goes while its folders and seams
    // still exist.
    form.reset();
}

TFormQuor& WindowTest::build(Settings settings) {
    form = std::make_unique<TFormQuor>(
        std::move(settings), seams.make(folders.programDir(), folders.root() + "/out.pdf"));
    return *form;
}

TFormQuor& WindowTest::start(Settings settings) {
    build(std::move(settings));
    form->resize(1280, 900);
    form->show();
    // Called directly, so the start-up sequence does not wait for the platform to send an
    // activation event.
    form->FormActivate();
    return *form;
}

TFormQuor& WindowTest::startWithData(int sampleAccounts, int years) {
    folders.createData();
    if (sampleAccounts > 0)
        folders.addSample(sampleAccounts, years);
    folders.writeIniFor(folders.dataDir());
    return start();
}

} // namespace quor::test
