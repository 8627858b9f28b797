SET SERVEROUTPUT ON
-- FORMAT_CALL_STACK lists the running frames innermost first, as Oracle
-- prints them: the line each is at and the unit it runs in.
CREATE OR REPLACE PROCEDURE show_stack IS
BEGIN
  DBMS_OUTPUT.PUT_LINE(DBMS_UTILITY.FORMAT_CALL_STACK);
END;
/
BEGIN
  NULL;
  show_stack;
END;
/
-- expect: ----- PL/SQL Call Stack -----
-- expect:   object      line  object
-- expect:   handle    number  name
-- expect: 0x0         3  procedure HR.SHOW_STACK
-- expect: 0x0         3  anonymous block
-- expect: 
