#include "Confinement.h"

#include <seccomp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <initializer_list>

namespace {

// CPU seconds: far beyond what the largest accepted image takes to decode,
// well within the caller's wall-clock deadline.
constexpr rlim_t kCpuSeconds = 15;
// Standard input, output and error, and a few for the readers' own use.
constexpr rlim_t kMaxDescriptors = 8;

// The CPU limit: requested when it is 1 to kCpuSeconds - 1 in decimal
// digits, kCpuSeconds for anything else (unset, empty, 0, higher, not a number).
rlim_t CpuSeconds(const char* requested)
{
    if (requested == nullptr || *requested == '\0') return kCpuSeconds;
    rlim_t value = 0;
    for (const char* c = requested; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || value >= kCpuSeconds) return kCpuSeconds;
        value = value * 10 + static_cast<rlim_t>(*c - '0');
    }
    return value >= 1 && value < kCpuSeconds ? value : kCpuSeconds;
}

bool SetLimit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit = {soft, hard};
    return setrlimit(resource, &limit) == 0;
}

bool Allow(scmp_filter_ctx filter, int syscall)
{
    return seccomp_rule_add(filter, SCMP_ACT_ALLOW, syscall, 0) == 0;
}

// Allows the call when (argument & mask) == value.
bool AllowIf(scmp_filter_ctx filter, int syscall, unsigned argument, scmp_datum_t mask, scmp_datum_t value)
{
    const scmp_arg_cmp condition = {argument, SCMP_CMP_MASKED_EQ, mask, value};
    return seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, syscall, 1, &condition) == 0;
}

constexpr scmp_datum_t kWholeValue = ~scmp_datum_t{0};

}  // namespace

uint64_t AddressSpaceFor(uint64_t bytesPerPixel, uint64_t pixels)
{
    if (pixels > kMaxDeclaredPixels) pixels = kMaxDeclaredPixels;
    return kBaseAddressSpace + bytesPerPixel * pixels;
}

bool SetResourceLimits(uint64_t bytesPerPixel, const char* requestedCpuSeconds)
{
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return false;
    const rlim_t space = AddressSpaceFor(bytesPerPixel, kMaxDeclaredPixels);
    const rlim_t cpu = CpuSeconds(requestedCpuSeconds);
    // Soft and hard limits are equal, so that nothing in the process can raise them again.
    // At the soft CPU limit the kernel sends SIGXCPU, at the hard one SIGKILL.
    return SetLimit(RLIMIT_AS, space, space) && SetLimit(RLIMIT_CPU, cpu, cpu + 1) &&
           SetLimit(RLIMIT_FSIZE, 0, 0) && SetLimit(RLIMIT_NOFILE, kMaxDescriptors, kMaxDescriptors) &&
           SetLimit(RLIMIT_CORE, 0, 0);
}

void LowerAddressSpace(uint64_t bytesPerPixel, uint64_t pixels)
{
    const rlim_t space = AddressSpaceFor(bytesPerPixel, pixels);
    SetLimit(RLIMIT_AS, space, space);
}

bool InstallSyscallFilter()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (filter == nullptr) return false;
    bool ok = true;
    // Reading the input and writing the reply (standard output) or what the
    // readers' libraries print (standard error, passed on by the caller).
    for (int syscall : {SCMP_SYS(read), SCMP_SYS(readv), SCMP_SYS(pread64), SCMP_SYS(lseek), SCMP_SYS(fstat),
                        SCMP_SYS(newfstatat), SCMP_SYS(fcntl), SCMP_SYS(close)}) {
        ok = ok && Allow(filter, syscall);
    }
    for (scmp_datum_t fd : {1, 2}) {
        ok = ok && AllowIf(filter, SCMP_SYS(write), 0, kWholeValue, fd);
        ok = ok && AllowIf(filter, SCMP_SYS(writev), 0, kWholeValue, fd);
    }
    // Memory, never executable.
    for (int syscall : {SCMP_SYS(mmap), SCMP_SYS(mprotect)}) {
        ok = ok && AllowIf(filter, syscall, 2, PROT_EXEC, 0);
    }
    for (int syscall : {SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(brk), SCMP_SYS(madvise)}) {
        ok = ok && Allow(filter, syscall);
    }
    // Lowering the address space limit once the image size is known (raising
    // is impossible: soft and hard limits are equal).
    ok = ok && AllowIf(filter, SCMP_SYS(prlimit64), 0, kWholeValue, 0);
    ok = ok && Allow(filter, SCMP_SYS(getrlimit));
    // Time, memory size (libtiff asks), locks, signals to itself (abort) and the end.
    for (int syscall : {SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday), SCMP_SYS(sysinfo), SCMP_SYS(futex), SCMP_SYS(getpid),
                        SCMP_SYS(gettid), SCMP_SYS(tgkill), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigaction),
                        SCMP_SYS(rt_sigreturn), SCMP_SYS(exit), SCMP_SYS(exit_group)}) {
        ok = ok && Allow(filter, syscall);
    }
    // Libraries that look up a system file (such as the processor count)
    // get a plain refusal rather than a killed decode.
    for (int syscall : {SCMP_SYS(open), SCMP_SYS(openat)}) {
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), syscall, 0) == 0;
    }
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}
