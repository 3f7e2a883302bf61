#pragma once

#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>

// Answers every question the office would put to a person while loading a source (repair
// a broken file, type a password, choose a filter...) with "no", so a load can never stop
// the run on a modal dialog; the load then fails and is reported instead.
class RefusingInteractionHandler : public cppu::WeakImplHelper1<css::task::XInteractionHandler>
{
public:
    void SAL_CALL
    handle(const css::uno::Reference<css::task::XInteractionRequest>& request) override;
};
