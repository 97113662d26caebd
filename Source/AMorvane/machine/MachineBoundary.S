/* The one way into a machine: the call runs with a handler frame of ours on the thread's chain
   (fs:[0]), so that an exception the machine lets out ends at our recovery point instead of
   ending the process. Entering and leaving cost a load and a store of fs:[0] and a few stores
   to this routine's own stack; no system call.

   int quarnelBoundaryCall(void (*call)(void *), void *context, MachineFaultRecord *fault)
   answers 0 when the call returned, 1 when it faulted (the handler filled *fault).

   The frame below the saved registers, at the recovery stack pointer:
     0  previous frame of the chain     4  handler
     8  recovery stack pointer         12  saved frame pointer
    16  fault record                   20  MXCSR at entry */

        .text
        .globl  _quarnelBoundaryCall
        .def    _quarnelBoundaryCall; .scl 2; .type 32; .endef
_quarnelBoundaryCall:
        pushl   %ebp
        movl    %esp, %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        subl    $24, %esp
        movl    16(%ebp), %eax
        movl    %eax, 16(%esp)
        movl    %ebp, 12(%esp)
        movl    %esp, 8(%esp)
        stmxcsr 20(%esp)
        movl    $_quarnelBoundaryHandler, 4(%esp)
        movl    %fs:0, %eax
        movl    %eax, 0(%esp)
        movl    %esp, %fs:0
        pushl   12(%ebp)
        call    *8(%ebp)
        /* Whatever the callee popped, the frame lies where it was put. */
        leal    -36(%ebp), %esp
        movl    0(%esp), %eax
        movl    %eax, %fs:0
        xorl    %eax, %eax
.Lleave:
        addl    $24, %esp
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        ret

/* void quarnelBoundaryResume(frame): from the handler, back to the frame's routine, which answers
   1. The dispatcher's frames and the machine's own are left behind without unwinding: the
   machine is never called again, and its handlers might fault once more. The x87 stack is
   emptied, its control word and MXCSR kept as our code had them. */
        .globl  _quarnelBoundaryResume
        .def    _quarnelBoundaryResume; .scl 2; .type 32; .endef
_quarnelBoundaryResume:
        movl    4(%esp), %ecx
        movl    12(%ecx), %ebp
        movl    8(%ecx), %esp
        movl    0(%esp), %eax
        movl    %eax, %fs:0
        cld
        subl    $4, %esp
        fnstcw  (%esp)
        fninit
        fldcw   (%esp)
        addl    $4, %esp
        ldmxcsr 20(%esp)
        movl    $1, %eax
        jmp     .Lleave
