# Writes the field reference of the manual: the output of `xsp-cli session fields`
# into OUT (cmake -DXSP_CLI=... -DOUT=... -P WriteFieldReference.cmake).
execute_process(COMMAND ${XSP_CLI} session fields OUTPUT_FILE ${OUT}.part RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "xsp-cli session fields failed (${result}): the manual's field reference is not written")
endif()
file(RENAME ${OUT}.part ${OUT})
