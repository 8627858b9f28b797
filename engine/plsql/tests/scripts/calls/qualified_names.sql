SET SERVEROUTPUT ON
-- A block's label or a subprogram's name qualifies the names declared there,
-- which reaches a variable that an inner declaration hides.
DECLARE
  x NUMBER := 1;
  FUNCTION f(x NUMBER) RETURN NUMBER IS
    y NUMBER := 10;
  BEGIN
    DECLARE
      y NUMBER := 20;
    BEGIN
      RETURN x + y + f.y + f.x;
    END;
  END;
BEGIN
  <<outer>>
  DECLARE
    x NUMBER := 2;
  BEGIN
    DECLARE
      x NUMBER := 3;
    BEGIN
      outer.x := outer.x + x;
      DBMS_OUTPUT.PUT_LINE(x || ' ' || outer.x || ' ' || f(5)); -- expect: 3 5 40
    END;
  END;
END;
/
