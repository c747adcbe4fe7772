#include "ForkedChildren.h"

#include <QtGlobal>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZEL_THREAD_CHECKS 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ZEL_THREAD_CHECKS 1
#endif

#ifdef ZEL_THREAD_CHECKS
#include <cerrno>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

namespace zel::test {

void startChildrenByFork()
{
#ifdef ZEL_THREAD_CHECKS
    // Qt asks the kernel whether waitid() takes a process descriptor (P_PIDFD, 3) and
    // uses the clone() that needs one only then; a filter that refuses that question,
    // kept across exec, leaves it the plain fork().
    constexpr unsigned processDescriptor = 3;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_waitid, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, processDescriptor, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{sizeof filter / sizeof filter[0], filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        qFatal("cannot make child processes start by fork under the thread checks");
#endif
}

}

#undef ZEL_THREAD_CHECKS
