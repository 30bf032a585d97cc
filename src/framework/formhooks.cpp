#include "framework/formhooks.h"

#include "shell/context.h"
#include "store/helpers.h"

namespace qinvera::framework {

FormHooks &formHooks()
{
    static FormHooks hooks;
    return hooks;
}

void runHook(const FormCommand &hook, shell::Context &ctx, QWidget *form)
{
    if (hook)
        hook(ctx, form);
    else
        store::NotYet(ctx.prompt());
}

}  // namespace qinvera::framework
